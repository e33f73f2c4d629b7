#pragma once

#include <functional>
#include <memory>

#include <QIcon>
#include <QMap>
#include <QString>

class Tool;

// What a tool accepts of the current selection.
struct ToolInputInfo {
    struct AvailableInput {
        int masks = 0;
        int meshes = 0;
        int annotations = 0;
        int annotationGroups = 0;
        int annotationType = 11;
    };
    using Predicate = std::function<bool(const AvailableInput&)>;

    static const Predicate anyInput;
    static const Predicate singleMask;
    static const Predicate singleMesh;
    static const Predicate singleAnnotationGroup;
    // One structure of either kind, no annotation item (the other count is
    // not looked at).
    static const Predicate structureOrMesh;
    // A single point annotation, or one mask, or one mesh; never a group.
    static const Predicate distanceInput;

    Predicate accepts = anyInput;
};

// How a tool is presented and what input it takes. Created fresh by
// every user through the registry; its pictures are read on the first
// icon() asked for, since most users only want the group or the input.
class ToolInfo {
public:
    ToolInfo() = default;
    virtual ~ToolInfo();
    virtual int group() const { return 7; }
    virtual QString displayName() const;
    virtual QString identifier() const { return QStringLiteral("unknown"); }

    QIcon icon(int styleId) const;
    void loadIcons() const;
    const ToolInputInfo& inputInfo() const { return input; }
    ToolInputInfo& inputInfo() { return input; }

private:
    ToolInputInfo input;
    mutable QMap<int, QIcon> icons;
    mutable bool iconsLoaded = false;
};

class DatasetToolInfo : public ToolInfo {
public:
    int group() const override { return 0; }
};
class AnnotationToolInfo : public ToolInfo {
public:
    int group() const override { return 2; }
};
class SegmentationBasicToolInfo : public ToolInfo {
public:
    int group() const override { return 3; }
};
class SegmentationEnhancedToolInfo : public ToolInfo {
public:
    int group() const override { return 3; }
};
class ModelToolBasicInfo : public ToolInfo {
public:
    int group() const override { return 4; }
};
class ModelToolEnhancedInfo : public ToolInfo {
public:
    int group() const override { return 4; }
};
class AnalysisToolInfo : public ToolInfo {
public:
    int group() const override { return 6; }
};

// Tool ids (0-40) to the factories of tools and descriptors. Filled through
// explicit registration functions (see registerTools), never by static
// initialisers, so that tools in static libraries are not dropped.
class ToolRegistry {
public:
    using ToolFactory = std::function<Tool*()>;
    using InfoFactory = std::function<ToolInfo*()>;
    using Registration = void (*)(ToolRegistry&);

    static ToolRegistry& instance();

    void registerTool(int id, ToolFactory factory);
    void registerToolInfo(int id, InfoFactory factory);
    bool hasTool(int id) const { return tools.contains(id); }
    std::shared_ptr<Tool> createTool(int id) const;
    std::shared_ptr<ToolInfo> createToolInfo(int id) const;

    // Runs each registration function of the list once, in order.
    void registerTools(std::initializer_list<Registration> list);

private:
    ToolRegistry();
    QMap<int, ToolFactory> tools;
    QMap<int, InfoFactory> infos;
};
