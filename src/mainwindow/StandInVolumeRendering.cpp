/*
 * Builds the histogram widget as a vertical layout around one combo box, which others can find by
 * its object name.
 */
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
