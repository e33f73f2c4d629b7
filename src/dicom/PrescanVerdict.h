#pragma once

#include <QString>

namespace dcm {

// The browser's judgement of one series. Levels: 0 PACS result not yet
// evaluated, 1 suspicious or unsupported, 2 cannot be loaded (colour or
// temporal data not allowed), 3 excellent, 4 loadable with reservations,
// 5 not evaluated, 6 good.
struct PrescanVerdict {
    bool loadable = false;
    QString title;
    int level = 5;
    // Rich text, as `details`: anything taken from a file is escaped.
    QString text;
    QString details;
};

}  // namespace dcm
