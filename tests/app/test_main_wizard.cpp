// The template wizard inside the main window: a fresh start shows a filled gallery with the
// program's own logo and sky, and taking a template over is one undo step that shows the editor.
#include "MainWindowFixture.h"
#include "ScriptedModal.h"

#include "editor/core/CardHistory.h"
#include "wizard/ui/WizardTab.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

class MainWizard : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fresh program folder holds the pictures the build made.
        for (const char *name : {"logo.jpg", "sky.jpg"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KS_PROGRAM_DIR "/") + QLatin1String(name), ProgFile(name)));
        MainWindowTest::SetUp();
        w->MarkStartupDone(); // no card type chooser
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    ScriptedModal modal;
};

TEST_F(MainWizard, AFreshStartShowsAFilledGalleryWithLogoAndSky)
{
    const TemplateState &t = Control<WizardTab>(w.get(), "WizardTab")->Templates();
    EXPECT_GT(t.TplCount, 0);
    EXPECT_TRUE(t.TplBkPresent);
}

TEST_F(MainWizard, TakingATemplateOverIsOneStepAndShowsTheEditor)
{
    auto *wizard = Control<WizardTab>(w.get(), "WizardTab");
    Tabs()->setCurrentWidget(wizard);
    const QByteArray empty = EncodeCard(w->Document());
    Control<QPushButton>(wizard, "UseTemplateBtn")->click();
    EXPECT_EQ(Tabs()->currentWidget(), Editor());
    EXPECT_FALSE(w->Document().IsEmpty());
    EXPECT_EQ(w->Document().Face().BkMode, 2);
    EXPECT_EQ(w->History().Stack().count(), 1);
    w->History().Stack().undo();
    EXPECT_EQ(EncodeCard(w->Document()), empty);
    w->History().Stack().redo();
    EXPECT_FALSE(w->Document().IsEmpty());
}

} // namespace
