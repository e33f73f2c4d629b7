#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

#include "actors/AnnotationType.h"

class ToolInfo;

namespace krv {

class ToolPanel;

// Enables a tool button exactly when a dataset is loaded, no conversion runs
// and the selection satisfies the tool's input requirement; follows the
// panel's button locks.
class ToolInputValidator : public QObject {
    Q_OBJECT
public:
    struct InputProviders {
        std::function<bool()> hasDataset;
        std::function<int()> selectedMaskCount;
        std::function<int()> selectedMeshCount;
        std::function<int(AnnotationType&, bool&)> currentAnnotation;
    };

    explicit ToolInputValidator(ToolPanel* panel, QObject* parent = nullptr);
    void setInputProviders(const InputProviders& p) { providers = p; }
    bool isToolEnabled(const ToolInfo& descriptor) const;
    int runningConversions() const { return conversions; }

public slots:
    void checkToolInput();
    void disableAllTools();
    void conversionStarted();
    void conversionFinished();

private:
    InputProviders providers;
    QPointer<ToolPanel> panel;
    int conversions = 0;
};

}  // namespace krv
