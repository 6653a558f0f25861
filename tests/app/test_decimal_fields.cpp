// Decimal fields: typed text becomes the intended number under German and English locales,
// with "," and "." both taken as the decimal separator, and the value shows the locale's.
#include "ScriptedModal.h"

#include "widgets/DecimalSpinBox.h"
#include "document/ui/TNewETypForm.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <memory>

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Selects the field's text, types keys into it and ends editing with Return, as a user does.
void TypeInto(QDoubleSpinBox *box, const QString &keys)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Return);
}

class DecimalSpinBoxTest : public ::testing::Test {
protected:
    // A field like the program's length fields, but with three decimals so that "1.234" can
    // show whether the point was taken as a decimal or a group separator.
    std::unique_ptr<DecimalSpinBox> Field(const QLocale &locale, double start = 7)
    {
        auto box = std::make_unique<DecimalSpinBox>();
        box->setLocale(locale);
        box->setDecimals(3);
        box->setRange(0, 3000);
        box->setValue(start);
        box->show();
        return box;
    }
};

struct TypedCase {
    const char *keys;
    double value;         // after Return; 7 = the start value, i.e. the input was refused
    const char *german;   // text shown afterwards under German
    const char *english;  // and under English
};

// The same keys give the same value under both locales: neither separator is ever a group one.
const TypedCase kTypedCases[] = {
    {"12,5", 12.5, "12,500", "12.500"},
    {"12.5", 12.5, "12,500", "12.500"},
    {"1.234", 1.234, "1,234", "1.234"},
    {"1,234", 1.234, "1,234", "1.234"},
    {"3,5", 3.5, "3,500", "3.500"},
    {"0.05", 0.05, "0,050", "0.050"},
    {",5", 0.5, "0,500", "0.500"},
    {"42", 42, "42,000", "42.000"},
    {"2999,999", 2999.999, "2999,999", "2999.999"},
    // a second separator, an exponent, a fourth decimal and letters are refused key by key
    {"1.234,5", 1.234, "1,234", "1.234"},
    {"1,2.3", 1.23, "1,230", "1.230"},
    {"1e3", 13, "13,000", "13.000"},
    {"0,12345", 0.123, "0,123", "0.123"},
    {"abc", 7, "7,000", "7.000"},
    // above the maximum: the digit that overflows is refused
    {"30001", 3000, "3000,000", "3000.000"},
    // a minus sign where no negative number is allowed
    {"-4", 4, "4,000", "4.000"},
    // only a separator: nothing to take, the old value comes back
    {",", 7, "7,000", "7.000"},
};

TEST_F(DecimalSpinBoxTest, TypedTextGivesTheSameNumberUnderGermanAndEnglish)
{
    for (const TypedCase &c : kTypedCases) {
        for (const bool german : {true, false}) {
            SCOPED_TRACE(std::string(c.keys) + (german ? " (German)" : " (English)"));
            auto box = Field(german ? kGerman : kEnglish);
            TypeInto(box.get(), QString::fromLatin1(c.keys));
            EXPECT_DOUBLE_EQ(box->value(), c.value);
            EXPECT_EQ(box->text().toStdString(), german ? c.german : c.english);
        }
    }
}

TEST_F(DecimalSpinBoxTest, ValidatorJudgesWholeTextsWithoutGroupSeparators)
{
    struct Case {
        const char *text;
        QValidator::State state;
        double value; // for acceptable texts
    };
    const Case cases[] = {
        {"1.234", QValidator::Acceptable, 1.234},     {"1,234", QValidator::Acceptable, 1.234},
        {" 12,5 ", QValidator::Acceptable, 12.5},     {"12,", QValidator::Acceptable, 12},
        {"", QValidator::Intermediate, 0},            {",", QValidator::Intermediate, 0},
        {"1.234,5", QValidator::Invalid, 0},          {"1,234.5", QValidator::Invalid, 0},
        {"1 234", QValidator::Invalid, 0},            {"1e3", QValidator::Invalid, 0},
        {"0,1234", QValidator::Invalid, 0},           {"3000,001", QValidator::Invalid, 0},
        {"-1", QValidator::Invalid, 0},               {"12a", QValidator::Invalid, 0},
    };
    for (const QLocale &locale : {kGerman, kEnglish}) {
        auto box = Field(locale);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " " + locale.name().toStdString());
            QString text = QString::fromLatin1(c.text);
            int pos = 0;
            EXPECT_EQ(box->validate(text, pos), c.state);
            if (c.state == QValidator::Acceptable) {
                EXPECT_DOUBLE_EQ(box->valueFromText(text), c.value);
            }
        }
    }
}

TEST_F(DecimalSpinBoxTest, BelowTheMinimumStaysOpenForMoreDigitsAndNegativeRangesWork)
{
    auto box = Field(kGerman);
    box->setRange(-50, 50);
    QString text = QStringLiteral("-12,5");
    int pos = 0;
    EXPECT_EQ(box->validate(text, pos), QValidator::Acceptable);
    EXPECT_DOUBLE_EQ(box->valueFromText(text), -12.5);
    text = QStringLiteral("-51");
    EXPECT_EQ(box->validate(text, pos), QValidator::Invalid);
    EXPECT_EQ(box->textFromValue(-0.0).toStdString(), "0,000");

    box->setRange(10, 50);
    text = QStringLiteral("1");
    EXPECT_EQ(box->validate(text, pos), QValidator::Intermediate); // "15" may follow
    TypeInto(box.get(), QStringLiteral("15.25"));
    EXPECT_DOUBLE_EQ(box->value(), 15.25);
}

TEST_F(DecimalSpinBoxTest, PrefixAndSuffixStayOutOfTheNumber)
{
    auto box = Field(kGerman);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(1234.5);
    EXPECT_EQ(box->text().toStdString(), "1234,500 mm");
    QString text = QStringLiteral("8.5 mm");
    int pos = 0;
    EXPECT_EQ(box->validate(text, pos), QValidator::Acceptable);
    EXPECT_DOUBLE_EQ(box->valueFromText(text), 8.5);
}

TEST_F(DecimalSpinBoxTest, ALocaleChangeShowsTheNewSeparatorAtOnce)
{
    auto box = Field(kGerman, 12.5);
    box->setSuffix(QStringLiteral(" mm"));
    EXPECT_EQ(box->text().toStdString(), "12,500 mm");
    box->setLocale(kEnglish);
    EXPECT_EQ(box->text().toStdString(), "12.500 mm");
    EXPECT_DOUBLE_EQ(box->value(), 12.5);
}

// The card type editor's six length fields take either separator and show the locale's.
TEST(CardTypeEditorDecimals, EveryLengthFieldTakesEitherSeparator)
{
    for (const QLocale &locale : {kGerman, kEnglish}) {
        TNewETypForm form;
        form.setLocale(locale);
        form.show();
        const char *names[] = {"RLED", "ROED", "BrED", "HoED", "AHED", "AVED"};
        const char *typed[] = {"12,5", "3.5", "85,25", "54.75", "1,5", "0.25"};
        for (int i = 0; i < 6; ++i) TypeInto(Control<QDoubleSpinBox>(&form, names[i]), QString::fromLatin1(typed[i]));
        const EttFields f = form.Read();
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_DOUBLE_EQ(f.RL, 12.5);
        EXPECT_DOUBLE_EQ(f.RO, 3.5);
        EXPECT_DOUBLE_EQ(f.Br, 85.25);
        EXPECT_DOUBLE_EQ(f.Ho, 54.75);
        EXPECT_DOUBLE_EQ(f.GapH, 1.5);
        EXPECT_DOUBLE_EQ(f.GapV, 0.25);
        const std::string separator = locale.decimalPoint().toStdString();
        EXPECT_EQ(Control<QDoubleSpinBox>(&form, "BrED")->text().toStdString(), "85" + separator + "25");
        EXPECT_EQ(Control<QDoubleSpinBox>(&form, "RLED")->text().toStdString(), "12" + separator + "50");
    }
}

} // namespace
