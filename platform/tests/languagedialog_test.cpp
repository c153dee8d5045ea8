/*
 * Drives the language picker with the language files of the source tree, checking icon decoding,
 * the dialog's fixed layout and the index it returns. Each test creates the Qt application before
 * it touches icons or widgets. The expectations depend on the files under resources/Langs: English
 * has to list first and Russian.lng has to be there.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "QtApp.h"
#include "ruvo/platform/LanguageDialog.h"

namespace fs = std::filesystem;
using namespace ruvo;

namespace {

std::vector<TLanguageItem> ShippedLanguages()
{
    return ListLanguages(Utf8ToWide((fs::path(RUVO_SOURCE_DIR) / "resources" / "Langs").string()));
}

TEST(LanguageDialog, IconsOfTheShippedLanguagesDecodeAndBadOnesAreNone)
{
    test::App();
    const auto items = ShippedLanguages();
    // Two languages at least, since the other tests need both the English item and the preselected
    // Russian one.
    ASSERT_GE(items.size(), 2u);
    for (const TLanguageItem& item : items) {
        const QIcon icon = LanguageIcon(item.Info.Icon);
        ASSERT_FALSE(icon.isNull()) << WideToUtf8(item.FileName);
        EXPECT_EQ(icon.availableSizes().value(0), QSize(16, 16));
    }
    // Empty input and a seven-byte fragment give a null icon instead of an error.
    EXPECT_TRUE(LanguageIcon({}).isNull());
    EXPECT_TRUE(LanguageIcon({0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF}).isNull());
}

TEST(LanguageDialog, ListsTheLanguagesWithRussianPreselected)
{
    test::App();
    const auto items = ShippedLanguages();
    TLanguageDialog dialog(items, PreselectedLanguage(items));
    EXPECT_EQ(dialog.windowTitle(), "Select language");
    EXPECT_EQ(dialog.size(), QSize(241, 106));
    ASSERT_EQ(dialog.List()->count(), static_cast<int>(items.size()));
    EXPECT_EQ(dialog.List()->itemText(0), "English");
    EXPECT_FALSE(dialog.List()->itemIcon(0).isNull());
    EXPECT_EQ(dialog.List()->geometry().topLeft(), QPoint(8, 8));
    EXPECT_EQ(dialog.List()->width(), 217);
    EXPECT_EQ(dialog.OkButton()->text(), "Ok");
    EXPECT_EQ(dialog.OkButton()->geometry().topLeft(), QPoint(8, 40));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_EQ(dialog.OkButton()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(WideToUtf8(items[static_cast<size_t>(dialog.Chosen())].FileName), "Russian.lng");
    // With no items, the index -1 goes in and comes back out, so "nothing chosen" needs no special
    // value.
    TLanguageDialog none({}, -1);
    EXPECT_EQ(none.Chosen(), -1);
}

TEST(LanguageDialog, OkGivesTheItemShown)
{
    test::App();
    const auto items = ShippedLanguages();
    // Queued before the dialog opens, because RunLanguageDialog blocks: the timer fires inside the
    // dialog's own event loop, where it is the active modal widget. Moving the list to 0 before
    // the click shows that the answer is the item shown at that moment, not the preselected one.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TLanguageDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->List()->setCurrentIndex(0);
        dialog->OkButton()->click();
    });
    EXPECT_EQ(RunLanguageDialog(items, PreselectedLanguage(items)), 0);
}

}  // namespace
