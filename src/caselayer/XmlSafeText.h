#pragma once

#include <QString>

// The text with what XML 1.0 forbids (control characters, lone surrogates,
// U+FFFE and U+FFFF) replaced by U+FFFD, every valid surrogate pair kept:
// a project and an annotation file are XML, and one such character in a
// text would make every later save of it fail.
QString xmlSafeText(const QString& text);
