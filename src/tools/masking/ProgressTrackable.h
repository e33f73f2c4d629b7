#pragma once

class ThreadProgress;

// A plain base for objects that report to one progress object they do not
// own. The member is named apart from Tool::progress(), which a tool deriving
// from both would otherwise see twice.
class ProgressTrackable {
public:
    explicit ProgressTrackable(ThreadProgress* progress = nullptr) : trackedProgress(progress) {}
    virtual ~ProgressTrackable() = default;
    ThreadProgress* trackedProgress;
};
