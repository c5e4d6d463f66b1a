// The rules of reading a definition, the same for every toolkit: the font a
// control inherits, the tab order and the menu tree.
#include "framework/definition.h"
#include "ini/error.h"

#include <algorithm>
#include <map>
#include <string>

namespace fw {

const TFontDef& InheritedFont(const TControlDef& control, const TFormDef& form) {
    return control.Font.Height != 0 ? control.Font : form.Font;
}

std::vector<const TControlDef*> TabOrder(const TFormDef& form) {
    std::vector<const TControlDef*> order;
    for (const TControlDef& control : form.Controls) {
        if (control.TabOrder >= 0) order.push_back(&control);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const TControlDef* a, const TControlDef* b) { return a->TabOrder < b->TabOrder; });
    return order;
}

std::vector<TMenuNode> MenuTree(std::span<const TMenuItemDef> menu) {
    std::vector<TMenuNode> tree;
    // The open drop-down at each depth while walking the tree depth first.
    std::map<int, int> open;
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const TMenuItemDef& item = menu[i];
        if (item.Depth > 0 && !open.contains(item.Depth - 1)) {
            throw ini::Error("menu item " + std::string(item.Name) + " lies in no drop-down");
        }
        const bool hasChildren = i + 1 < menu.size() && menu[i + 1].Depth == item.Depth + 1;
        tree.push_back({&item, item.Depth == 0 ? -1 : open.at(item.Depth - 1), hasChildren});
        // A new item closes whatever stood open below its own depth.
        open.erase(open.upper_bound(item.Depth - 1), open.end());
        if (hasChildren) open[item.Depth] = static_cast<int>(i);
    }
    return tree;
}

}  // namespace fw
