#pragma once

// A home of the test's own while the object lives: HOME, the XDG folders,
// the settings' folders and the working folder all point into a fresh
// folder, so that nothing a user, an earlier test or an earlier run left
// (settings, a DICOM scan cache in the home folder, recent files) reaches
// the test, and nothing the test leaves reaches the next. Objects made
// while one lives share its home; the last one gone brings back what was
// before. Header-only: the test links Qt Core and GoogleTest itself.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace vorl::test {

class OwnHome {
public:
    // The folder is made in the working folder of the moment (the build
    // tree under ctest), not below the system's temporary folder, whose
    // files the program treats as never saved.
    OwnHome()
    {
        if (state().depth++ > 0)
            return;
        State& s = state();
        // Mesa keeps the shaders it compiled below the cache folder it found
        // when the program first drew: one of the run's own for all its
        // tests, not one that goes with the first.
        if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DIR"))
            qputenv("MESA_SHADER_CACHE_DIR", QFile::encodeName(QDir::currentPath() + QStringLiteral("/mesa-shader-cache")));
        s.folder = std::make_unique<QTemporaryDir>(QDir::currentPath() + QStringLiteral("/own-home-XXXXXX"));
        EXPECT_TRUE(s.folder->isValid()) << "a home of the test's own";
        const QString root = s.folder->path();
        const QString home = root + QStringLiteral("/home");
        const std::pair<const char*, QString> folders[] = {
            {"HOME", home},
            {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
            {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
            {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
            {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
            {"XDG_DOCUMENTS_DIR", home + QStringLiteral("/Documents")},
            {"XDG_RUNTIME_DIR", root + QStringLiteral("/runtime")},
        };
        for (const auto& [name, path] : folders) {
            QDir().mkpath(path);
            s.variables.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            qputenv(name, QFile::encodeName(path));
        }
        // Qt refuses a runtime folder others may read.
        QFile::setPermissions(root + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, home + QStringLiteral("/.config"));
            QSettings::setPath(format, QSettings::SystemScope, root + QStringLiteral("/system"));
        }
        s.workingFolder = QDir::currentPath();
        const QString work = root + QStringLiteral("/work");
        QDir().mkpath(work);
        EXPECT_TRUE(QDir::setCurrent(work));
    }
    ~OwnHome()
    {
        State& s = state();
        if (--s.depth > 0)
            return;
        QDir::setCurrent(s.workingFolder);
        for (const Variable& v : s.variables) {
            if (v.wasSet)
                qputenv(v.name, v.value);
            else
                qunsetenv(v.name);
        }
        s.variables.clear();
        // The settings' folders of the program's test application again,
        // the system's as Qt finds them on its own.
        const QString system = qEnvironmentVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")).section(':', 0, 0);
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            if (!s.settingsFolder.isEmpty())
                QSettings::setPath(format, QSettings::UserScope, s.settingsFolder);
            QSettings::setPath(format, QSettings::SystemScope, system);
        }
        s.folder.reset();
    }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    static QString path() { return state().folder ? state().folder->path() : QString(); }
    static QString home() { return path() + QStringLiteral("/home"); }

    // Where the settings lay before the first home: set by the test
    // application that chose them, so that they come back after it.
    static void setSettingsFolder(const QString& folder) { state().settingsFolder = folder; }

private:
    struct Variable {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    struct State {
        int depth = 0;
        std::unique_ptr<QTemporaryDir> folder;
        std::vector<Variable> variables;
        QString workingFolder;
        QString settingsFolder;
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

}  // namespace vorl::test
