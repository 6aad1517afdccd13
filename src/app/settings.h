#pragma once

#include <QString>

namespace ls::app {

// The organisation and application name of the workbench's settings: every
// window keeps what it remembers between sessions under them.
inline const QString kSettingsName = QStringLiteral("latinsquare");

} // namespace ls::app
