#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;

// A view's cells drawn as usual, their sizes kept by what they show: a view whose rows fit
// their contents asks every row's size again at every change of its list, and laying each
// wrapped text out afresh each time costs far more than the change itself. A size is known
// again for the same column, text, width and font size; all are forgotten when the view's look
// (its style sheet's padding, its font) changes.
class TRememberedSizes : public QStyledItemDelegate {
public:
    explicit TRememberedSizes(QAbstractItemView* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        int column;
        int width;
        int fontSize;
        QString text;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.column, key.width, key.fontSize, key.text);
    }

    QAbstractItemView* fView;
    mutable QHash<Key, QSize> fSizes;
};
