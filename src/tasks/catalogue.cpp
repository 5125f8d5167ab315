/*
 * Linear lookups: a catalogue item by its add button, a clear operation's texts by its exact word,
 * nullptr without a match.
 */
#include "tasks/catalogue.h"

namespace tasks {

const CatalogueItem* ItemForAddButton(int index) {
    // Clear items have a negative addButton, so a search for -1 could otherwise return one of
    // them.
    if (index < 0) return nullptr;
    for (const CatalogueItem& item : Catalogue())
        if (item.addButton == index) return &item;
    return nullptr;
}

const ClearOperation* ClearOperationFor(std::string_view word) {
    static const std::array<ClearOperation, 3> ops{{
        {"清除页眉", "您确定要把“清除页眉”添加到待处理任务吗？", "  清除页眉任务已经添加到等待处理的任务中",
         "  清除页眉任务正在等待处理"},
        {"清除页脚", "您确定要把“清除页脚”添加到待处理任务吗？", "  清除页脚任务已经添加到等待处理的任务中",
         "  清除页脚任务正在等待处理"},
        {"清除水印", "您确定要把“清除水印”添加到待处理任务吗？", "  清除水印任务已经添加到等待处理的任务中",
         "  清除水印任务正在等待处理"},
    }};
    for (const ClearOperation& op : ops)
        if (op.word == word) return &op;
    return nullptr;
}

}  // namespace tasks
