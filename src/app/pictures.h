#pragma once

#include <QIcon>
#include <QPixmap>

namespace ls::app {

// The program's own pictures, painted at run time.

// The main window's menu icons: 0 new editor, 1 new analysis, 2 new power
// study, 3 open file, 4 exit, 5 cascade, 6 tile, 7 about.
QIcon MenuIcon(int index);

// A coloured Latin square with its treatment letters, for the About box.
QPixmap LatinSquarePicture(int width, int height);

// The analysis window's tool buttons.
QIcon AnalyseIcon();
QIcon ExactIcon();

} // namespace ls::app
