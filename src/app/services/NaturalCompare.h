#pragma once

class QString;

// Natural order for sortable tables: case is ignored and digit runs compare as
// numbers, so "file2" sorts before "file10". A strict weak ordering.
bool naturalCompareLess(const QString& left, const QString& right);
