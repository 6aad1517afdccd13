/*
 * Builds a command's shortcut list with the primary key first, the one a menu shows.
 */
#include "app/keys.h"

namespace ls::app {

QList<QKeySequence> StandardKeys(QKeySequence::StandardKey command, const QKeySequence& usual,
                                 const QList<QKeySequence>& own)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    if (keys.isEmpty())
        keys << usual;
    // A key already listed, as Alt+F4 may be for Quit, is not added twice.
    for (const QKeySequence& key : own)
        if (!keys.contains(key))
            keys << key;
    return keys;
}

} // namespace ls::app
