/*
 * Lets GoogleTest print QString and QStringList in quotes; it finds these overloads by
 * argument-dependent lookup in the types' global namespace.
 */
#pragma once

#include <ostream>

#include <QString>
#include <QStringList>

// Readable Qt texts in test failure output.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// An empty list prints as { }.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "{ ";
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}
