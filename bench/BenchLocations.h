#pragma once

#include "core/settings/PreferenceFiles.h"

// Preference files in a folder of the benchmark's own, so that a run reads and writes no user settings.
class BenchLocations : public PreferenceLocations
{
public:
    explicit BenchLocations(const QString &folder) : m_dir(folder + u'/') {}
    QString settingsDir() const override { return m_dir; }
    QString portableMarkerFile() const override { return m_dir + QStringLiteral("portable.ini"); }

private:
    QString m_dir;
};
