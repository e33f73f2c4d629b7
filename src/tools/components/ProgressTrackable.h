#pragma once

class ThreadProgress;

// Work that reports to a progress object its owner may set (not owned).
// Without one nothing is reported and nothing cancels.
class ProgressTrackable {
public:
    void setProgress(ThreadProgress* p) { progress = p; }
    bool isCanceled() const;

protected:
    ThreadProgress* progress = nullptr;
};
