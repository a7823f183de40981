#pragma once

#include "core/settings/PreferenceFiles.h"

// Keeps a test's side files and portable marker inside one temporary folder.
class FolderLocations : public PreferenceLocations
{
public:
    explicit FolderLocations(const QString &dir) : m_dir(dir + u'/') {}
    QString settingsDir() const override { return m_dir; }
    QString portableMarkerFile() const override { return m_dir + QStringLiteral("exe/portable.ini"); }

private:
    QString m_dir;
};
