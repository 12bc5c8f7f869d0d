// The data tool's reader of the VTM text form on arbitrary text; what it
// accepts is written and must load back whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_util.h"
#include "tools/vtm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  ToolVtm vtm;
  std::string error;
  if (!ToolVtmParse(std::string(reinterpret_cast<const char*>(data), size), &vtm, &error)) return 0;
  const std::string path = FuzzWriteInput("vtm-build", data, 0);
  if (path.empty() || !ToolVtmWrite(vtm, path.c_str())) return 0;
  G3dModel* m = G3dLoadModel(path.c_str());
  if (!m || m->VertexCount != vtm.vertices.size() || m->PolygonCount != vtm.polygons.size()) std::abort();
  G3dFreeModel(m);
  std::remove(path.c_str());
  return 0;
}
