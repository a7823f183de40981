#include "core/texts/BuiltInTexts.h"

#include "core/texts/TextsStore.h"

#include <memory>

const TTextsStoreEh &BuiltInTexts()
{
    static const std::unique_ptr<TTextsStoreEh> store = [] {
        auto texts = std::make_unique<TTextsStoreEh>();
        texts->LoadFromFolder(TTextsStoreEh::BuiltInTextsFolder());
        return texts;
    }();
    return *store;
}
