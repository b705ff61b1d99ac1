#include "ui/ui_RememberedSizes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QString Short = QStringLiteral("Cola");
const QString Long = QStringLiteral("Sparkling spring water with a twist of lime, twelve bottles");

// A list whose rows fit their wrapped texts, as the sale list in large text, its cells' sizes
// remembered.
class FittedList : public QTableView {
public:
    // With a delegate of its own, or one it shares with another list.
    FittedList(QStandardItemModel& model, int width, QAbstractItemDelegate* delegate = nullptr) {
        setModel(&model);
        setItemDelegate(delegate ? delegate : new TRememberedSizes(this));
        setWordWrap(true);
        horizontalHeader()->hide();
        horizontalHeader()->setStretchLastSection(true);
        verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        resize(width, 400);
        show();
    }

    // The row's height once the list has laid itself out again.
    int height(int row) {
        QCoreApplication::processEvents();
        doItemsLayout();
        return rowHeight(row);
    }
};

class RememberedSizesTest : public ::testing::Test {
protected:
    RememberedSizesTest() {
        model.appendRow(new QStandardItem(Short));
        model.appendRow(new QStandardItem(Short));
    }
    void setText(int row, const QString& text) { model.item(row)->setText(text); }

    QStandardItemModel model;
    FittedList list{model, 240};
};

// A row's size follows its text, whichever row had it before: a size is kept for a text, never
// for a row.
TEST_F(RememberedSizesTest, ARowFitsTheTextItShowsNow) {
    const int oneLine = list.height(0);
    setText(0, Long);
    const int wrapped = list.height(0);
    EXPECT_GT(wrapped, oneLine);
    EXPECT_EQ(list.height(1), oneLine);
    setText(1, Long);
    setText(0, Short);
    EXPECT_EQ(list.height(0), oneLine);
    EXPECT_EQ(list.height(1), wrapped);
}

// The same text in a narrower column needs other room, and so it does under another look: a
// larger font, or a style sheet that pads the cells.
TEST_F(RememberedSizesTest, ANarrowerColumnOrANewLookIsMeasuredAfresh) {
    setText(0, Long);
    const int wide = list.height(0);
    FittedList narrow(model, 140, list.itemDelegate());
    EXPECT_GT(narrow.height(0), wide);

    QFont large = list.font();
    large.setPixelSize(30);
    list.setFont(large);
    const int larger = list.height(0);
    EXPECT_GT(larger, wide);
    // The list keeps its rows' heights under a new sheet until its lines change; what counts is
    // the size it is told then.
    const QModelIndex cell = model.index(0, 0);
    list.setStyleSheet(QStringLiteral("QTableView::item { padding: 0px 4px; }"));
    const int unpadded = list.sizeHintForIndex(cell).height();
    list.setStyleSheet(QStringLiteral("QTableView::item { padding: 20px 4px; }"));
    EXPECT_GE(list.sizeHintForIndex(cell).height(), unpadded + 30);
}

}  // namespace
