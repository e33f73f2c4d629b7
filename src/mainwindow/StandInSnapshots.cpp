#include "mainwindow/StandInSnapshots.h"

#include <memory>

namespace {

struct TextureImageStore {
    kernel::MedicalCaseRecord* caseRecord = nullptr;
    KRV_ResourceManager* resources = nullptr;
};

std::unique_ptr<TextureImageStore>& textureImageStore()
{
    static std::unique_ptr<TextureImageStore> store;
    return store;
}

TextureImageStore& storeMadeOnFirstUse()
{
    std::unique_ptr<TextureImageStore>& store = textureImageStore();
    if (!store)
        store = std::make_unique<TextureImageStore>();
    return *store;
}

}  // namespace

void TextureImageDatabase::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    storeMadeOnFirstUse().caseRecord = caseRecord;
}

void TextureImageDatabase::setResourceManager(KRV_ResourceManager* resources)
{
    storeMadeOnFirstUse().resources = resources;
}

void TextureImageDatabase::release()
{
    textureImageStore().reset();
}

bool TextureImageDatabase::storeExists()
{
    return textureImageStore() != nullptr;
}

kernel::MedicalCaseRecord* TextureImageDatabase::storeCaseRecord()
{
    return storeExists() ? textureImageStore()->caseRecord : nullptr;
}

KRV_ResourceManager* TextureImageDatabase::storeResourceManager()
{
    return storeExists() ? textureImageStore()->resources : nullptr;
}
