#pragma once

#include <QKeySequence>
#include <QList>

namespace ls::app {

// The platform's keys for a standard command, followed by `own` (the
// program's traditional keys, kept beside them). Qt's generic theme names no
// key for some commands (Quit, SaveAs): `usual`, the key the desktops use,
// stands in for them there.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey command, const QKeySequence& usual,
                                 const QList<QKeySequence>& own = {});

} // namespace ls::app
