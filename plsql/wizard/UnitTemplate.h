#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the template wizard asked for; a field the kind does not have stays empty.
struct UnitTemplateValues
{
    QString name;
    QString parameters;
    QString returnType;
    QString purpose;
    QString className;
    QString fires;
    QString event;
    QString tableOrView;
    std::optional<bool> forEachRow; // triggers only: other kinds leave the marker
    QString date;
    QString time;
    QString osUser;
};

struct FilledUnitTemplate
{
    QString text;
    int caretOffset = -1; // where the first "[mouse position]" stood; -1 when there was none
};

// The template with its markers replaced, matched in any letter case.
FilledUnitTemplate FillUnitTemplate(const QString &text, const UnitTemplateValues &values);

// The template files of a kind: tab 1's, and tab 2's for a package or type.
QStringList UnitTemplateFileNames(TObjectTypeWj kind);
// The folder of the user's own templates, which win over the shipped ones of the same name.
QString UserUnitTemplateFolder();
// A template's text: the user's file, else the shipped one; nullopt when neither exists or the user's
// file cannot be read.
std::optional<QString> UnitTemplateText(const QString &fileName);
