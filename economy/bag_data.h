#pragma once
// The bag table: one row per kind of good, in the fixed bag order, with the count held and the
// unit price. Saved whole as JSON under "BagData"; the designer table of that name is the default.

#include <string>
#include <vector>

#include "foundation/types/resource_type.h"
#include "platform/storage/record.h"

namespace tidewater {

struct ResourcesData {
  std::string describe;
  ResourceType type = ResourceType::Clownfish;
  int num = 0;
  int unitPrice = 0;
  TW_RECORD_FIELDS(describe, type, num, unitPrice)
};

struct BagData {
  std::vector<ResourcesData> resourcesData;
  TW_RECORD_FIELDS(resourcesData)
};

}  // namespace tidewater
