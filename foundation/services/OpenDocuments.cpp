#include "foundation/services/OpenDocuments.h"

namespace tavelmir {

namespace {
TNullOpenDocuments gNullDocuments;
IOpenDocuments* gDocuments = &gNullDocuments;
}  // namespace

IOpenDocuments& OpenDocuments() { return *gDocuments; }
void InstallOpenDocuments(IOpenDocuments* documents) { gDocuments = documents ? documents : &gNullDocuments; }

}  // namespace tavelmir
