#pragma once

namespace vorl {

// How long computations report the share of work done and learn that they
// should stop. Callers report at intervals (not per element) and poll
// canceled() at the same interval. The flag is a plain bool: a derived class
// whose cancel() is called from another thread provides its own
// synchronisation.
class Progress {
public:
    Progress();
    Progress(const Progress& other);
    Progress& operator=(const Progress& other);
    virtual ~Progress();

    // fraction: elements processed divided by all elements, 0 to 1.
    virtual void report(double fraction) = 0;
    virtual void cancel();
    virtual bool canceled() const;

protected:
    bool cancelRequested;
};

}  // namespace vorl
