#include "trees/KRVStandardAbstractDelegate.h"

KRVStandardAbstractDelegate::KRVStandardAbstractDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

#include "moc_KRVStandardAbstractDelegate.cpp"
