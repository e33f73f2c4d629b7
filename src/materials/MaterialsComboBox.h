#pragma once

#include <QComboBox>

class Material;
class QTreeView;

// The material chooser of the histogram editor: a combo box whose popup is
// a tree of "Custom", "Full" and the case's materials. Choosing a material
// sends its thresholds; a range moved by hand switches the box to "Custom",
// whose private material takes the range.
class MaterialsComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit MaterialsComboBox(QWidget* parent = nullptr);
    ~MaterialsComboBox() override;

    void setMaterialsModel(QAbstractItemModel* model);
    Material* currentMaterial() const;
    bool selectByCrKey(const QString& key);
    void setVisible(bool visible) override;
    Material* customMaterial() const { return m_custom; }
    QTreeView* treeView() const { return m_tree; }

signals:
    void materialSelected(const Material* selection);
    void lowValueChangedModality(double);
    void highValueChangedModality(double);

public slots:
    void setSelectedMaterialFromMaskMaterial(const Material* mat);
    void OnLowValueChangedModality(double low);
    void OnHighValueChangedModality(double high);
    void synchronizeMaterial();

protected slots:
    void updateMaterialRange();

private:
    void sendRange(const Material* m);

    QTreeView* m_tree;
    Material* m_custom;
    bool m_updating = false;
};
