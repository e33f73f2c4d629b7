/*
 * Maps the columns of the materials tree onto values held in a case-record node. data() and
 * setData() turn a column and role into calls of the getters and setters, which reach the node
 * through the materialnode helpers by value name. Nothing is cached here, so a read gives what the
 * node holds at that moment. Opacity and visibility edits change only the node; the drawing
 * follows once the transfer function is rebuilt.
 */
#include "volumerender/ui/AbstractMaterial.h"

#include "volumerender/MaterialNodeValues.h"

#include "kernel/InformationTreeNode.h"

AbstractMaterial::AbstractMaterial(kernel::InformationTreeNode* node) : AbstractTreeItemNode(node)
{
    metaTypeId();
}

AbstractMaterial::~AbstractMaterial() = default;

// The constructor takes nothing but an InformationTreeNode, which is what this unchecked downcast
// relies on.
kernel::InformationTreeNode* AbstractMaterial::node() const
{
    return static_cast<kernel::InformationTreeNode*>(attribute());
}

QVariant AbstractMaterial::data(int column, int role) const
{
    // Stored as a pointer to the common base, so a reader takes out the same type for materials
    // and groups; the const_cast is needed because data() is const.
    if (role == Qt::UserRole)
        return QVariant::fromValue(const_cast<AbstractTreeItem*>(static_cast<const AbstractTreeItem*>(this)));
    switch (column) {
    case 0:
        if (role == Qt::CheckStateRole)
            return checkState() == 2 ? 2 : 0;
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return name();
        break;
    case 2:
        if (role == Qt::DisplayRole || role == Qt::DecorationRole)
            return color();
        break;
    case 3:
        if (role == Qt::DisplayRole)
            return opacity();
        break;
    default:
        break;
    }
    return QVariant();
}

Qt::ItemFlags AbstractMaterial::flags(int column) const
{
    const Qt::ItemFlags common = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    return column == 0 ? common | Qt::ItemIsUserCheckable : common | Qt::ItemIsEditable;
}

bool AbstractMaterial::setData(int column, const QVariant& value, int role)
{
    if (column == 0 && role == Qt::CheckStateRole) {
        // A partly checked state (1) counts as off, so visibility stays two-valued.
        setCheckState(value.toInt() == 2 ? 2 : 0);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    switch (column) {
    case 1: {
        const QString text = value.toString();
        if (text.isEmpty())
            return false;
        setName(text);
        return true;
    }
    case 2:
        // flags() marks the colour column editable for groups too, so the refusal has to come
        // here.
        if (isGroup())
            return false;
        setColor(value.value<QColor>());
        return true;
    case 3:
        setOpacity(value.toDouble());
        return true;
    default:
        return false;
    }
}

int AbstractMaterial::checkState() const
{
    return materialnode::readBool(node(), "Visibility") ? 2 : 0;
}

void AbstractMaterial::applyCheckState(int state)
{
    materialnode::writeBool(node(), "Visibility", state == 2);
}

QString AbstractMaterial::name() const
{
    return QString::fromStdString(materialnode::readString(node(), "Name"));
}

void AbstractMaterial::setName(const QString& name)
{
    materialnode::writeString(node(), "Name", name.toStdString());
}

double AbstractMaterial::opacity() const
{
    return materialnode::readDouble(node(), "Opacity");
}

void AbstractMaterial::setOpacity(double opacity)
{
    materialnode::writeDouble(node(), "Opacity", opacity);
}

#include "moc_AbstractMaterial.cpp"
