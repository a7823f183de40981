#include "sqlwindows/binds/StatementBindValues.h"

#include "core/data/TMemTableEhHelper.h"
#include "platform/oracle/sql/SqlCommand.h"
#include "sqlwindows/binds/BindValueText.h"

namespace {

const QString Name = QStringLiteral("Name");
const QString Value = QStringLiteral("Value");
const QString DataType = QStringLiteral("DataType");

QString rightTrimmed(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

StatementBindValues::StatementBindValues()
{
    MT_Parameters.addField({Name, FieldKind::String, 1000});
    MT_Parameters.addField({DataType, FieldKind::Integer});
    MT_Parameters.addField({Value, FieldKind::String, 4000});
    MT_Parameters.fieldByName(Name).setReadOnly(true);
    MT_Parameters.fieldByName(DataType).setDisplayLabel(QStringLiteral("Data type"));
    MT_Parameters.open();

    MT_Macros.addField({Name, FieldKind::String, 1000});
    MT_Macros.addField({Value, FieldKind::String, 4000});
    MT_Macros.fieldByName(Name).setReadOnly(true);
    MT_Macros.open();

    MT_DataTypes.addField({QStringLiteral("ID"), FieldKind::Integer});
    MT_DataTypes.addField({QStringLiteral("NAME"), FieldKind::String, 50});
    MT_DataTypes.open();
    for (int id = 0; id < kBindDataTypeCount; ++id)
        MT_DataTypes.appendRow({id, bindDataTypeName(id)});

    MT_MemVariables.addField({QStringLiteral("Type"), FieldKind::Integer});
    MT_MemVariables.addField({Name, FieldKind::String, 1000});
    MT_MemVariables.addField({Value, FieldKind::String, 4000});
    MT_MemVariables.open();
}

bool StatementBindValues::fill(const SqlCommand &command)
{
    if (command.params().empty() && command.macroNames().isEmpty())
        return false;
    TMemTableEhHelper::CloseAndCreateDataSet(MT_Parameters);
    TMemTableEhHelper::CloseAndCreateDataSet(MT_Macros);
    {
        const ControlsDisabled parametersDisabled(MT_Parameters);
        const ControlsDisabled macrosDisabled(MT_Macros);
        for (const BindValue &param : command.params()) {
            if (param.value.isValid())
                MT_Parameters.appendRow({param.name, bindDataTypeOf(param), bindValueText(param)});
            else
                MT_Parameters.appendRow({param.name, int(bdtAuto), QStringLiteral("NULL")});
        }
        for (const QString &macro : command.macroNames())
            MT_Macros.appendRow({macro, command.macroValue(macro)});
    }
    MT_Parameters.first();
    MT_Macros.first();
    return true;
}

std::optional<BindCheckFailure> StatementBindValues::check()
{
    TMemTableEhHelper::PostIfEdit(MT_Parameters);
    TMemTableEhHelper::PostIfEdit(MT_Macros);
    for (int row = 0; row < MT_Parameters.recordCount(); ++row) {
        const int dataType = MT_Parameters.valueAt(row, 1).toInt();
        if (dataType <= bdtAuto || dataType >= bdtString)
            continue;
        if (readBindText(dataType, MT_Parameters.valueAt(row, 2).toString()))
            continue;
        MT_Parameters.setRecNo(row + 1);
        return BindCheckFailure{row + 1, QStringLiteral("Parameter ") + MT_Parameters.valueAt(row, 0).toString()
                                             + QStringLiteral(" have no ") + bindDataTypeName(dataType)
                                             + QStringLiteral(" value data type.")};
    }
    return std::nullopt;
}

void StatementBindValues::bindTo(SqlCommand &command)
{
    TMemTableEhHelper::PostIfEdit(MT_Parameters);
    TMemTableEhHelper::PostIfEdit(MT_Macros);
    for (int row = 0; row < MT_Parameters.recordCount(); ++row) {
        const QString name = MT_Parameters.valueAt(row, 0).toString();
        const QString value = MT_Parameters.valueAt(row, 2).toString();
        assignBindText(command.paramByName(name), MT_Parameters.valueAt(row, 1).toInt(), value);
        if (const QString given = rightTrimmed(value); !given.isEmpty() && given.toUpper() != QStringLiteral("NULL"))
            remember(mvParameter, name, value);
    }
    for (int row = 0; row < MT_Macros.recordCount(); ++row) {
        const QString name = MT_Macros.valueAt(row, 0).toString();
        const QString value = MT_Macros.valueAt(row, 1).toString();
        command.setMacro(name, value);
        if (!value.trimmed().isEmpty())
            remember(mvMacro, name, value);
    }
}

void StatementBindValues::clearAll()
{
    TMemTableEhHelper::CancelIfEdit(MT_Parameters);
    TMemTableEhHelper::CancelIfEdit(MT_Macros);
    for (MemTable *table : {&MT_Parameters, &MT_Macros}) {
        const ControlsDisabled disabled(*table);
        for (int row = 0; row < table->recordCount(); ++row) {
            table->setRecNo(row + 1);
            table->edit();
            table->fieldByName(Value).setValue(table == &MT_Parameters ? QVariant(QStringLiteral("NULL")) : QVariant());
            table->post();
        }
        table->first();
    }
}

QStringList StatementBindValues::rememberedValues(MemVariableType type, const QString &name) const
{
    QStringList values;
    for (int row = 0; row < MT_MemVariables.recordCount(); ++row)
        if (MT_MemVariables.valueAt(row, 0).toInt() == type && MT_MemVariables.valueAt(row, 1).toString() == name)
            values.append(MT_MemVariables.valueAt(row, 2).toString());
    return values;
}

void StatementBindValues::remember(MemVariableType type, const QString &name, const QString &value)
{
    if (!rememberedValues(type, name).contains(value))
        MT_MemVariables.appendRow({int(type), name, value});
}
