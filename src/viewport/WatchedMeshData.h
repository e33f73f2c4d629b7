#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTrivialProducer.h>
#include <vtkWeakPointer.h>

class vtkCallbackCommand;

namespace krv {

// A mesh's change time without walking its parts each time it is asked.
// vtkPolyData::GetMTime reads the times of the points, the cell arrays,
// the attribute containers and every array in them; the 3D view asks it
// several times a frame for each of hundreds of meshes. A change made
// inside a part (an array written in place, then the array marked
// modified, not the mesh) moves only that part's time, so the watch
// observes the mesh and each of those parts, and reads the mesh's time
// again only after one of them reported a change (then it also observes
// the parts the mesh has now). A change that no part reports (data written
// without any Modified) is not seen, as by VTK's own time.
class MeshChangeWatch {
public:
    // selfReporting: the mesh calls touch() on its own changes, so only its
    // parts are observed.
    explicit MeshChangeWatch(bool selfReporting = false);
    ~MeshChangeWatch();
    MeshChangeWatch(const MeshChangeWatch&) = delete;
    MeshChangeWatch& operator=(const MeshChangeWatch&) = delete;

    // The time of mesh as readTime gives it: the last one while nothing
    // observed changed.
    template <typename ReadTime>
    vtkMTimeType time(vtkPolyData* mesh, ReadTime readTime)
    {
        if (mesh == watched && !changed.load(std::memory_order_acquire))
            return known;
        changed.store(false, std::memory_order_release);
        observe(mesh);
        known = readTime();
        return known;
    }
    // A time made of several objects: parts(watch) names them (with
    // observeObject and observeMesh) each time it is read again, which is
    // only after one of them reported a change.
    template <typename Parts, typename ReadTime>
    vtkMTimeType composedTime(Parts parts, ReadTime readTime)
    {
        if (composed && !changed.load(std::memory_order_acquire))
            return known;
        forget();
        changed.store(false, std::memory_order_release);
        composed = true;
        parts(*this);
        known = readTime();
        return known;
    }
    void observeObject(vtkObject* part) { add(part); }
    // The parts of mesh whose times its own time reads.
    void observeMesh(vtkPolyData* mesh);
    // A change the owner saw itself (its own Modified).
    void touch() { changed.store(true, std::memory_order_release); }
    // Stops observing (the watch reads again at its next use).
    void forget();
    // Parts observed, for the tests.
    std::size_t observedParts() const { return observed.size(); }

private:
    void observe(vtkPolyData* mesh);
    void add(vtkObject* part);
    void addContainer(vtkFieldData* data);

    vtkSmartPointer<vtkCallbackCommand> command;
    std::vector<std::pair<vtkWeakPointer<vtkObject>, unsigned long>> observed;
    const vtkPolyData* watched = nullptr;
    bool selfReporting = false;
    bool composed = false;  // known is a composedTime
    std::atomic<bool> changed{true};
    vtkMTimeType known = 0;
};

// The 3D view's meshes are fed to their pipelines by this producer: its
// time is a trivial producer's (its own and its mesh's), read through a
// watch when the mesh is a plain poly data. Every check that the pipeline
// is current reads it.
class WatchedProducer : public vtkTrivialProducer {
public:
    static WatchedProducer* New();
    vtkTypeMacro(WatchedProducer, vtkTrivialProducer);
    WatchedProducer(const WatchedProducer&) = delete;
    void operator=(const WatchedProducer&) = delete;

    vtkMTimeType GetMTime() override;
    void SetOutput(vtkDataObject* output) override;

protected:
    WatchedProducer() = default;
    ~WatchedProducer() override = default;

private:
    MeshChangeWatch watch;
    const vtkDataObject* kindOf = nullptr;  // the output plainMesh is for
    bool plainMesh = false;
};

// A poly data whose change time comes through a watch: the output of the
// last filter before a mesh's mapper, which the batch and the render
// window ask for its time in every frame.
class WatchedPolyData : public vtkPolyData {
public:
    static WatchedPolyData* New();
    vtkTypeMacro(WatchedPolyData, vtkPolyData);
    WatchedPolyData(const WatchedPolyData&) = delete;
    void operator=(const WatchedPolyData&) = delete;

    vtkMTimeType GetMTime() override;
    void Modified() override;

protected:
    WatchedPolyData() = default;
    ~WatchedPolyData() override = default;

private:
    MeshChangeWatch watch{true};
};

// Whether the watch knows every part of this mesh's kind (plain poly
// data, or a watched one); for other kinds the time is read each time.
bool watchable(const vtkDataObject* data);

}  // namespace krv
