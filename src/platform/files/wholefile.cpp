/*
 * Flushes before committing; a failed flush cancels and keeps the old file.
 */
#include "wholefile.h"

#include <QSaveFile>

bool commitWhole(QSaveFile &file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
