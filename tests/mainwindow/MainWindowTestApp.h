#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/MessageBoxPresenter.h"
#include "support/GlTestApp.h"

#include <QDialogButtonBox>
#include <QList>

#include <gtest/gtest.h>

namespace mainwindowtest {

inline bool haveDisplay()
{
    return vorl::test::haveDisplay();
}

// The GL test application, with settings in a folder of its own.
inline QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        // A temporary folder of the tests' own: the checkout may lie below the
        // system's, and files there never enter the recent list or count as saved.
        const QString temporary = QDir::currentPath() + QStringLiteral("/mainwindow-temporary");
        QDir().mkpath(temporary);
        qputenv("TMPDIR", QFile::encodeName(temporary));
        instance = vorl::test::glTestApp("test_mainwindow");
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QCoreApplication::setOrganizationName("QuorvaneTests");
        QCoreApplication::setApplicationName("test_mainwindow");
    }
    return instance;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Records the boxes the window raises and answers them with OK.
struct RecordedBoxes {
    QList<krv::MessageBoxRequest> requests;
    krv::MessageBoxPresenter::Presenter previous;
    RecordedBoxes()
    {
        previous = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& r) {
            requests << r;
            return int(QDialogButtonBox::Ok);
        });
    }
    ~RecordedBoxes() { krv::MessageBoxPresenter::setPresenter(previous); }
};

}  // namespace mainwindowtest
