#include "mainwindow/StandInVolumeRendering.h"

#include <QComboBox>
#include <QVBoxLayout>

HistogramWidget::HistogramWidget(QWidget* parent) : QWidget(parent), m_materials(new QComboBox(this))
{
    m_materials->setObjectName(QStringLiteral("materialsComboBox"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_materials);
}

HistogramWidget::~HistogramWidget() = default;

namespace krv {

namespace {
CursorManager* cursorManager = nullptr;
}

CursorManager* CursorManager::instance()
{
    if (!cursorManager)
        cursorManager = new CursorManager;
    return cursorManager;
}

bool CursorManager::exists()
{
    return cursorManager != nullptr;
}

void CursorManager::release()
{
    delete cursorManager;
    cursorManager = nullptr;
}

}  // namespace krv
