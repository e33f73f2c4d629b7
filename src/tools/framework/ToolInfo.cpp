/*
 * Defines the ready-made input predicates, loads a descriptor's pictures on demand and turns tool
 * ids into tools and descriptors. Registration functions fill the registry's two maps first;
 * createTool and createToolInfo then call the stored factory and hand its object over in a shared
 * pointer. The registry's constructor registers the icon resources, so a descriptor obtained
 * through it can find its pictures. Decoded icons are shared by descriptors with the same
 * identifier.
 */
#include "tools/framework/ToolInfo.h"

#include <QCoreApplication>
#include <QHash>
#include <QPixmap>

#include "tools/framework/Tool.h"

static void initToolFrameworkResources()
{
    // Resources linked in from a static library need this explicit call, and Qt requires the macro
    // to be used outside any namespace, hence a free function.
    Q_INIT_RESOURCE(toolframework);
}

const ToolInputInfo::Predicate ToolInputInfo::anyInput = [](const AvailableInput&) { return true; };
const ToolInputInfo::Predicate ToolInputInfo::singleMask = [](const AvailableInput& a) {
    return a.masks == 1 && a.meshes == 0 && a.annotations == 0 && a.annotationGroups == 0;
};
const ToolInputInfo::Predicate ToolInputInfo::singleMesh = [](const AvailableInput& a) {
    return a.masks == 0 && a.meshes == 1 && a.annotations == 0 && a.annotationGroups == 0;
};
const ToolInputInfo::Predicate ToolInputInfo::singleAnnotationGroup = [](const AvailableInput& a) {
    return a.masks == 0 && a.meshes == 0 && a.annotations == 0 && a.annotationGroups == 1;
};
// Only one of the two counts has to be exactly one: 1 mask with 3 meshes passes, 2 masks with no
// mesh do not.
const ToolInputInfo::Predicate ToolInputInfo::structureOrMesh = [](const AvailableInput& a) {
    return a.annotations == 0 && a.annotationGroups == 0 && (a.masks == 1 || a.meshes == 1);
};
const ToolInputInfo::Predicate ToolInputInfo::distanceInput = [](const AvailableInput& a) {
    return a.annotationGroups == 0 && ((a.annotations == 1 && a.annotationType == 2) || a.masks == 1 || a.meshes == 1);
};

ToolInfo::~ToolInfo() = default;

QString ToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Unnamed Tool");
}

QIcon ToolInfo::icon(int styleId) const
{
    if (!iconsLoaded)
        loadIcons();
    return icons.value(styleId);
}

void ToolInfo::loadIcons() const
{
    // Set before the lookup, so icon() triggers one load per descriptor even when pictures are
    // missing; a newly made descriptor tries again.
    iconsLoaded = true;
    // Descriptors are made anew for every button check; an identifier's
    // pictures never change, so they are decoded once per run (GUI thread
    // only, as pixmaps are). Kept to the end of the process on purpose:
    // pixmaps must not outlive the application in a static destructor.
    static auto* const loaded = new QHash<QString, QMap<int, QIcon>>;
    const QString id = identifier();
    const auto known = loaded->constFind(id);
    if (known != loaded->constEnd()) {
        icons = *known;
        return;
    }
    bool complete = true;
    for (int style = 1; style <= 2; ++style) {
        const QString normal = QStringLiteral(":/images/Style%1/Tool-Icons/%2.png").arg(style).arg(id);
        const QString grey = QStringLiteral(":/images/Style%1/Tool-Icons/%2_grau.png").arg(style).arg(id);
        const QPixmap normalPicture(normal), greyPicture(grey);
        complete = complete && !normalPicture.isNull() && !greyPicture.isNull();
        QIcon icon;
        icon.addPixmap(normalPicture, QIcon::Normal, QIcon::Off);
        icon.addPixmap(greyPicture, QIcon::Disabled, QIcon::Off);
        icons.insert(style, icon);
    }
    // Pictures whose resources are not registered yet are looked up again.
    if (complete)
        loaded->insert(id, icons);
}

ToolRegistry::ToolRegistry()
{
    initToolFrameworkResources();
}

ToolRegistry& ToolRegistry::instance()
{
    static ToolRegistry registry;
    return registry;
}

void ToolRegistry::registerTool(int id, ToolFactory factory)
{
    tools.insert(id, std::move(factory));
}

void ToolRegistry::registerToolInfo(int id, InfoFactory factory)
{
    infos.insert(id, std::move(factory));
}

void ToolRegistry::registerTools(std::initializer_list<Registration> list)
{
    for (Registration r : list)
        if (r)
            r(*this);
}

std::shared_ptr<Tool> ToolRegistry::createTool(int id) const
{
    const auto it = tools.constFind(id);
    if (it == tools.constEnd())
        return {};
    Tool* tool = (*it)();
    if (!tool)
        return {};
    tool->toolId = id;
    // Runs on the finished object, so a virtual call made in it reaches the derived tool, which it
    // would not from Tool's constructor.
    tool->applyMarkerCountLimit();
    return std::shared_ptr<Tool>(tool);
}

std::shared_ptr<ToolInfo> ToolRegistry::createToolInfo(int id) const
{
    ToolInfo* info = nullptr;
    const auto it = infos.constFind(id);
    if (it != infos.constEnd())
        info = (*it)();
    // An id without a factory, or one whose factory returns null, gets the base descriptor: group
    // 7, any input. Callers can therefore dereference the result unchecked.
    if (!info)
        info = new ToolInfo;
    return std::shared_ptr<ToolInfo>(info);
}
