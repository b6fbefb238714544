#pragma once
// The whole window on a tree that holds one device of every kind under one frequency
// point, each answered by a fake device of its own (support/EveryKind.h) and each found
// present.
#include "app/mainwindow/MainWindowFixture.h"
#include "support/EveryKind.h"

#include <QSize>

#include <memory>
#include <string>
#include <vector>

namespace mwtest {

class EveryKindWindow : public EveryPageWindow {
protected:
    // The console started as the program starts it on that tree, the devices answering as
    // `answers` says; the window resized to `size` when one is given, then shown.
    void StartWithEveryKind(everykind::Answers answers = everykind::Answers::Echo, QSize size = {})
    {
        for (const std::string& unmatched : everykind::KindList::Unmatched())
            ADD_FAILURE() << unmatched << " (support/EveryKind.h)";
        QByteArray records;
        int n = 0;
        for (const everykind::DeviceKind& k : everykind::kKinds) {
            devices.push_back(
                std::make_unique<everykind::KindDevice>("127.0.0." + std::to_string(10 + n++), k, answers));
            const FakeDevice& d = devices.back()->fake;
            const QByteArray address = k.lineAddress ? QByteArray(k.lineAddress) : QByteArray::fromStdString(d.Ip());
            records += TreeRecord(k.treeType, QByteArray("dev ") + QByteArray::number(k.treeType, 16), address,
                                  d.Port(), 0);
        }
        StartWithHall(records, n, size);
    }


    // The device of the i-th kind of the table.
    TDevTreeItem* Node(size_t i) const
    {
        return static_cast<TDevTreeItem*>(form->TreeView1->topLevelItem(0)->child(int(i)));
    }

    std::vector<std::unique_ptr<everykind::KindDevice>> devices;
};

} // namespace mwtest
