#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

// The program's Qt message handler: the type's prefix, one blank and the
// message on standard error; known noise is dropped.
void programMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
