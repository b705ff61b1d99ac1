#include "ui/ui_RememberedSizes.h"

#include <QAbstractItemView>
#include <QEvent>

#include "ui/ui_Fonts.h"

namespace {

// A list of some hundred lines at most: beyond this the memory holds only texts long gone.
constexpr qsizetype MaxSizes = 4096;

}  // namespace

TRememberedSizes::TRememberedSizes(QAbstractItemView* view)
    : QStyledItemDelegate(view), fView(view) {
    view->installEventFilter(this);
}

QSize TRememberedSizes::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const Key key{index.column(), option.rect.width(), FontSizeKey(option.font),
                  index.data().toString()};
    if (const auto known = fSizes.constFind(key); known != fSizes.cend()) return *known;
    if (fSizes.size() >= MaxSizes) fSizes.clear();
    return *fSizes.insert(key, QStyledItemDelegate::sizeHint(option, index));
}

// Seen before the view lays itself out under its new look. The view's own events are not an
// editor's: the delegate's filter of editors does not see them.
bool TRememberedSizes::eventFilter(QObject* watched, QEvent* event) {
    if (watched != fView) return QStyledItemDelegate::eventFilter(watched, event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) fSizes.clear();
    return false;
}
