/*
 * Checks where the NLS masks on the preferences page come from: the database session, the locale
 * or the user's own text. The masks pass from the ini file through SettingsStore and
 * TFrmPreferences into the edits, and UpdateNLSParams carries them on to DisplayFormats. Session,
 * message handler and preferences file are process-wide slots, so a test fills them before use and
 * empties them at its end.
 */
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/preferences/DateTimeMask.h"
#include "core/preferences/DisplayFormats.h"
#include "core/preferences/TFrmPreferences.h"
#include "core/services/SessionNlsServices.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FixedSessionNls : public SessionNlsServices
{
public:
    // Four Rs, so that the test sees the whole year part turn into YYYY.
    std::optional<QString> NlsDateFormat() override { return QStringLiteral("DD-MON-RRRR"); }
};

TEST(NlsChoicesTest, OracleFormatNeedsTheMainSessionAndTurnsRYearsIntoY)
{
    QStringList shown;
    Messages::install([&shown](const MessageRequest &request) {
        shown << request.text;
        return int(mrOk);
    });
    // Without a session the user gets one message, and SilentAbort then ends the action.
    EXPECT_THROW(NlsDateMaskOracleFormat(), SilentAbort);
    EXPECT_EQ(shown, QStringList{QStringLiteral("You haven't connected to database")});

    SessionNls::install(std::make_unique<FixedSessionNls>());
    EXPECT_EQ(NlsDateMaskOracleFormat(), QStringLiteral("DD-MON-YYYY"));
    SessionNls::install(nullptr);
    // The handler refers to the local list, so it has to go before the test returns.
    Messages::install({});
}

TEST(NlsChoicesTest, WindowsFormatIsTheLocalesOwnWithItsSeparator)
{
    // The slashes stand for the locale's date separator: where that is a dot, the mask comes back
    // as yyyy.mm.dd.
    DisplayFormats::instance().apply(nlsDisplayMasks(QStringLiteral("yyyy/mm/dd"), QStringLiteral("hh:nn")));
    const QString separator = DateTimeMask::dateSeparator();
    EXPECT_EQ(NlsDateMaskUserDefined(), QStringLiteral("yyyy%1mm%1dd").arg(separator));
    // The original formats stay the locale's, even after apply has set other masks.
    EXPECT_EQ(NlsDateMaskWindowsFormat(),
              QString(DisplayFormats::instance().originalShortDateFormat()).replace(u'/', separator));
    EXPECT_EQ(NlsTimeMaskWindowsFormat(), DisplayFormats::instance().originalLongTimeFormat());
}

struct LoadCase
{
    const char *name;
    const char *ini;
    bool connected;
    const char *date; // "windows" for the locale's mask
    const char *time;
};

// Loading fills the masks as a click on the stored choice does, so the page shows them and the
// process formats never become empty after a connect or Apply.
TEST(NlsChoicesTest, LoadingFillsTheMasksOfTheStoredChoices)
{
    // In the third row the Oracle choice has no session to ask, so the date stays empty, while the
    // time still gets its mask.
    const LoadCase cases[] = {
        {"first start", "", false, "windows", "windows"},
        {"user defined", "NLSDate=1\nNLSDateUserValue=dd.mm.yyyy\nNLSTime=1\nNLSTimeUserValue=hh:nn", false,
         "dd.mm.yyyy", "hh:nn"},
        {"oracle, not connected yet", "NLSDate=3\nNLSTime=2", false, "", "windows"},
        {"oracle, connected", "NLSDate=3\nNLSTime=2", true, "DD-MON-YYYY", "windows"},
    };
    const QString windowsDate = NlsDateMaskWindowsFormat();
    const QString windowsTime = NlsTimeMaskWindowsFormat();
    // An empty locale mask would let a blank edit pass as correct.
    ASSERT_FALSE(windowsDate.isEmpty());
    ASSERT_FALSE(windowsTime.isEmpty());
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("nls.ini"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[UI NLS options]\n") + c.ini + "\n");
        file.close();
        // The file and the session must be in place before the dialog is built, since its
        // constructor loads the preferences and fills the masks.
        SetPreferencesFileOverride(ini);
        SessionNls::install(c.connected ? std::make_unique<FixedSessionNls>() : nullptr);

        SettingsStore store;
        TFrmPreferences dialog(store);
        const auto expected = [&](const char *mask, const QString &windows) {
            return QLatin1String(mask) == QLatin1String("windows") ? windows : QString::fromLatin1(mask);
        };
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("ENLSDate"))->text(), expected(c.date, windowsDate));
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("ENLSTime"))->text(), expected(c.time, windowsTime));
        UpdateNLSParams(store);
        // Compares with the store rather than the edit, so the filled mask must have reached the
        // store as well.
        EXPECT_EQ(DisplayFormats::instance().shortDateFormat(),
                  nlsDisplayMasks(store.text(QStringLiteral("ENLSDate")), QString()).date);
    }
    SessionNls::install(nullptr);
    SetPreferencesFileOverride({});
}

} // namespace
