/*
 * Lets several registry views work on one shared tree; the factory captures the tree pointer,
 * keeping it alive between views.
 */
#include "platform/fake/MemoryRegistry.h"

namespace tavelmir {

TMemoryRegistry::TMemoryRegistry() : Tree(std::make_shared<TRegistryTree>()) {}

TMemoryRegistry::TMemoryRegistry(std::shared_ptr<TRegistryTree> tree) : Tree(std::move(tree)) {}

TRegistryFactory TMemoryRegistry::Factory(std::shared_ptr<TRegistryTree> tree) {
  return [tree]() -> std::unique_ptr<IRegistry> { return std::make_unique<TMemoryRegistry>(tree); };
}

}  // namespace tavelmir
