#pragma once

#include "datasetsui/TreeItemPropertiesDialog.h"

#include <QImage>
#include <QString>

#include <string>

class ColorModeModel;
class KRV_ResourceManager;
class QComboBox;
class QSlider;
class QSpinBox;
class TextureImageDatabase;
class TreeWidgetItem;
namespace kernel {
class CRSegmentedStructure;
class InformationTreeNode;
}
namespace vorl {
class ImageDataset;
}

// The properties of one mesh: the shared pages, a "Wireframe" row and a
// Textures page with the surface mode, colour texture and normal map
// pictures and the texture scale. Colour, transparency, visibility and
// wireframe apply at once; the rest at OK (and when the scale control is
// released). A chosen picture is kept as chosen, not read again from disk
// at OK; the texture scale is written only after the user moved it, so
// opening and accepting never rewrites a stored fractional scale.
// Results: 0 changed, 10 unchanged, 5 name taken, 8 texture mode without
// picture, 9 normal mapping without picture. GUI thread only.
class MeshPropertiesDialog : public TreeItemPropertiesDialog {
    Q_OBJECT
public:
    struct TextureSlot {
        QComboBox* modeBox = nullptr;
        QPushButton* loadButton = nullptr;
        QLabel* titleLabel = nullptr;
        QLabel* nameLabel = nullptr;
        QLabel* preview = nullptr;
        QString path;
        QString name;
        QImage picture;
        bool pending = false;
        bool available = false;
    };

    MeshPropertiesDialog(KRV_ResourceManager* resources, TextureImageDatabase* textures, QWidget* parent = nullptr);
    ~MeshPropertiesDialog() override;

    void setStructure(TreeWidgetItem* item, vorl::ImageDataset* dataset);

    void showProperties() override;
    void resetProperties() override;

    const TextureSlot& colorSlot() const { return m_color; }
    const TextureSlot& normalSlot() const { return m_normal; }
    QCheckBox* wireframeBox() const { return m_wireframe; }
    QSlider* scaleSlider() const { return m_scaleSlider; }
    QSpinBox* scaleBox() const { return m_scaleBox; }
    ColorModeModel* colorModes() const { return m_colorModes; }
    double currentTextureScale() const { return m_currentScale; }
    // Chooses the picture of a slot (0 colour texture, 1 normal map) as
    // the load buttons do.
    void choosePicture(int slot);

signals:
    void meshStructureChanged(kernel::CRSegmentedStructure* structure);

public slots:
    StructurePropertiesError applyProperties(ChangeType parameterToChange) override;
    void updateTextureControls();
    void setTextureScale(int value);

private:
    void fillSlot(TextureSlot& slot, const std::string& hash);
    void updateNameLabel(TextureSlot& slot);
    kernel::InformationTreeNode* firstMesh() const;
    void showScale();
    // Stores a pending picture of a slot under the mesh's hash attribute.
    bool storePending(TextureSlot& slot, bool normalMap);

    TextureImageDatabase* m_textures;
    QLabel* m_wireframeLabel = nullptr;
    QCheckBox* m_wireframe = nullptr;
    TextureSlot m_color;
    TextureSlot m_normal;
    ColorModeModel* m_colorModes = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QSlider* m_scaleSlider = nullptr;
    QSpinBox* m_scaleBox = nullptr;
    QWidget* m_texturePage = nullptr;
    int m_initialColorMode = 0;
    int m_initialNormalMode = 0;
    double m_initialScale = 1.0;
    bool m_initialWireframe = false;
    double m_currentScale = 1.0;
    bool m_scaleChanged = false;
    bool m_showing = false;
    bool m_appliedWireframe = false;
};
