#pragma once

#include <QMutex>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/DatasetCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tasks/WorkerThread.h"
#include "tools/regiongrowing/RegionGrowing.h"
#include "tools/regiongrowing/RegionGrowingComponents.h"

class AlgorithmWorker;
namespace vorl {
class PieceWorkers;
}

// Extracts the branches of a finished growth on a thread of its own.
class ComponentWorker : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool fresh = false;  // not taken over yet
        vorl::DatasetPtr<vorl::TImageDataset<std::uint16_t, 3>> mask;
        std::vector<std::uint16_t> perWave;
        std::uint16_t highest = 0;
    };
    // Guards the handler while it extracts.
    QMutex mutex;
    // The last extraction's copies, once.
    Result takeResult();

signals:
    void finishedComputation();

public slots:
    void setComponentHandler(IRGAH::ComponentHandler* handler);
    void setWaveDataset(vorl::TImageDataset<std::uint16_t, 3>* waveDs);
    void setHighestWave(std::uint16_t wave);
    void doComputation();

private:
    IRGAH::ComponentHandler* componentHandler = nullptr;
    // Guards what is handed in and out, never held across an extraction.
    QMutex handOverMutex;
    vorl::DatasetPtr<vorl::TImageDataset<std::uint16_t, 3>> waveDataset;
    std::uint16_t highestWave = 0;
    Result result;
};

// Runs the interactive region growing and the branch extraction on two
// threads of their own and hands copies of their results to the GUI thread.
// Lives on the GUI thread, which never waits for the worker: what needs the
// algorithm is done at once when the run lets the step go at once (between
// waves; a wave waiting for its hand-over is collected first), and handed
// to the worker otherwise, its outcome posted back. Going back and starts
// always go to the worker, the latest replacing those not begun. Stop and
// animation only touch flags.
class InteractiveRegionGrowingController : public QObject {
    Q_OBJECT
public:
    using WaveMask = vorl::TImageDataset<std::uint16_t, 3>;
    using BarrierMask = vorl::TImageDataset<std::uint8_t, 3>;
    enum class ClickAction { None, AddSeed, PlaceBarrier, RemoveBarrier, JumpToWave, ComponentBarrier };

    InteractiveRegionGrowingController();
    ~InteractiveRegionGrowingController() override;

    IRGAH::GrowingParameters& getParameters() { return parameters; }
    std::uint16_t& getDisplayedWave() { return displayedWave; }
    // False when the input could not be taken (too large for the memory);
    // handed to a run that is on, true, and inputDatasetRefused tells.
    bool setInputDataset(const vorl::ImageDataset* input);
    void reset();
    void handleClick(const vorl::DatasetCoordinates& voxel, bool shift, bool ctrl, int visualizationMode);
    WaveMask* getWaveMask();
    WaveMask* getComponentMask();
    BarrierMask* getBarrierMask();
    std::uint16_t getMaxWave();
    std::uint16_t getHighestComponent();
    std::uint8_t getHighestBarrierId();
    std::vector<std::int64_t> getVoxelsPerWave();
    std::vector<std::uint16_t> getComponentsPerWave();
    AlgorithmWorker* worker() const { return algorithmWorker; }

signals:
    void barrierChange(vorl::TImageDataset<std::uint8_t, 3>* barrierMask);
    void startedComputation();
    void intermediateStepFinished();
    void finishedComputation();
    void jumpToWaveNumber(std::uint16_t wave);
    void newWaveMask(vorl::TImageDataset<std::uint16_t, 3>* mask);
    void newComponentMask(vorl::TImageDataset<std::uint16_t, 3>* mask);
    void newSeedPoint(vorl::DatasetCoordinates coord);
    void startAlgorithm();
    void startComponentExtraction();
    void startPostProcessing();
    // An input handed to a run that was on could not be taken (too large
    // for the memory); setInputDataset answers for one taken at once.
    void inputDatasetRefused();

public slots:
    void setStateByHistoryPoint(int timePos);
    void setStateByWave(std::uint16_t wave);
    void setAnimatedGrowing(bool state);
    bool start();
    // Starts a run that first goes back to `wave` on the worker: the way back
    // of a large region never holds the thread that asks.
    bool startFromWave(std::uint16_t wave);
    void stop();
    void setThreshold(double lowerThresh, double upperThresh, std::uint16_t waveNumber);
    IRGAH::Homogeneity getThreshold(std::uint16_t wave);
    void processIntermediateStepFinished();
    void processFinishedAlgorithm();
    void processFinishedComponentExtraction();

private:
    struct ClickOutcome {
        ClickAction action = ClickAction::None;
        int value = 0;
        std::uint8_t highestBarrierId = 0;
        vorl::DatasetPtr<BarrierMask> barriers;  // a copy when the barriers changed
        std::uint64_t revision = 0;
    };
    // Under the step lock: the results of the algorithm now, the wave labels
    // either copied whole or their log taken; the log is applied after the
    // hand-over.
    bool collectResults();
    void collectWaveMask();
    void applyWaveLabels();
    vorl::PieceWorkers& copyWorkers();
    // Does `job` under the step on this thread when the run lets it go at
    // once, else hands it to the worker; never waits. With stopRun the run
    // is stopped first and a waiting wave let go uncollected. True when
    // done here.
    bool withAlgorithm(const std::function<void()>& job, bool stopRun = false);
    // Runs f on the GUI thread: there once the step is free again, posted
    // from the worker.
    void onGuiThread(std::function<void()> f);
    bool startRun(int backTo);
    ClickAction interpret(const vorl::DatasetCoordinates& voxel, int mode, const WaveMask* components,
                          int& value) const;
    void finishClick(const vorl::DatasetCoordinates& voxel, const ClickOutcome& out);

    WorkerThread algorithmThread;
    WorkerThread componentThread;
    AlgorithmWorker* algorithmWorker;
    ComponentWorker* componentWorker;
    IRGAH::GrowingParameters parameters;
    QMutex resultMutex;
    std::unique_ptr<IRGA> algorithm;
    std::unique_ptr<IRGAH::ComponentHandler> componentHandler;
    std::uint16_t displayedWave = 0;
    vorl::DatasetPtr<WaveMask> waveMask;  // the algorithm's labels at the last hand-over
    IRGAH::WaveLabels waveLabels;  // their log taken then, applied after it
    std::unique_ptr<vorl::PieceWorkers> waveCopyWorkers;
    std::vector<std::function<void()>> afterStep;  // GUI-thread ends of work done here
    vorl::DatasetPtr<WaveMask> componentMask;
    vorl::DatasetPtr<BarrierMask> barrierMask;
    std::uint64_t barrierRevision = 0;  // the algorithm's barrier revision barrierMask was copied at
    std::uint16_t maxWave = 0;
    std::uint16_t highestComponent = 0;
    std::uint8_t highestBarrierId = 0;
    std::vector<std::int64_t> voxelsPerWave;
    std::vector<std::uint16_t> componentsPerWave;
};
