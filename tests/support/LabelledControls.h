#pragma once
// What an operator with a screen reader needs of an editor: every edit, list and button
// named by the text beside it (or a name of its own), and the controls found by those texts.
#include "support/FindByLabel.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

struct LabelledEditor {
    const char* name;
    std::unique_ptr<QWidget> widget;
    // Texts the operator reads, and the control each must reach.
    std::vector<std::pair<const char*, QWidget*>> reach;
};

inline void ExpectEveryControlNamed(const std::vector<LabelledEditor>& editors)
{
    for (const LabelledEditor& e : editors) {
        EXPECT_EQ(UnnamedControls(e.widget.get()), QStringList()) << e.name;
        for (const auto& [text, control] : e.reach)
            EXPECT_EQ(FindByLabel(e.widget.get(), text), control) << e.name << ": " << text;
    }
}
