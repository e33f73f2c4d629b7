/*
 * One list for the whole program, made on the first call and shared by reference.
 */
#include "mainwindow/StandInTrace.h"

namespace krv {

QStringList& standInTrace()
{
    static QStringList trace;
    return trace;
}

}  // namespace krv
