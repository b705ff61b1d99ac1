#include "ui/ui_KioskInput.h"

#include <QCoreApplication>
#include <algorithm>

#include "app/uApplicationOwned.h"
#include "ui/ui_ScanKeys.h"

TKioskInput::TKioskInput(QObject* parent)
    : QObject(parent), fScanKeys(std::make_unique<TScanKeys>()) {
    parent->installEventFilter(this);
}

TKioskInput::~TKioskInput() {
    if (parent()) parent()->removeEventFilter(this);
}

void TKioskInput::join(Stage stage, TInputStage& part) {
    ApplicationOwned<TKioskInput>().fStages[static_cast<std::size_t>(stage)].push_back(&part);
}

void TKioskInput::leave(TInputStage& part) {
    TKioskInput* input = ApplicationOwnedIfAny<TKioskInput>();
    if (!input) return;
    for (auto& parts : input->fStages) std::erase(parts, &part);
}

// Parts may join or leave while an event passes (a page built or freed by a key): indexes, not
// iterators, and each stage's size read afresh.
bool TKioskInput::eventFilter(QObject* watched, QEvent* event) {
    for (std::size_t stage = 0; stage < StageCount; ++stage) {
        const auto& parts = fStages[stage];
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i]->input(watched, event)) return true;
        if (stage == static_cast<std::size_t>(Stage::Scan) && fScanKeys->input(watched, event))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
