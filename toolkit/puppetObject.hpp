#pragma once

#include "platform/display/Matrix.hpp"
#include "toolkit/RangeString.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One node of a puppet conversion: a nested clip instance, with its transform, alpha and depth at each frame of
// its parent; a container also keeps its labels and its commands per frame, a leaf the index of its converter.
struct puppetObject {
    bool vBitmap = false;
    int vBitmapIndex = 0;
    std::string vName;
    int vNBFrames = 0;
    // Per frame index of the parent; none where the node is absent.
    std::vector<std::optional<pf::Matrix>> vMatrixTab;
    std::vector<double> vAlphaTab;
    std::vector<int> vIndexTab;
    std::optional<LabelMap> vLabelsDictionary;
    int vID = -1;
    int vIDTotal = 0;
    std::vector<std::shared_ptr<puppetObject>> vPuppetList;
    std::vector<std::optional<std::string>> vAnimsList;
    std::vector<std::optional<std::string>> vAnimsOnceList;
    // The armed once-commands; an entry is cleared when it runs. Shared by every player of the node.
    std::vector<std::optional<std::string>> vAnimsOnceListTemp;
    bool vStayAllFrames = false;

    void destroy()
    {
        vName.clear();
        vMatrixTab.clear();
        vAlphaTab.clear();
        vIndexTab.clear();
        vLabelsDictionary.reset();
        vPuppetList.clear();
        vAnimsList.clear();
        vAnimsOnceList.clear();
        vAnimsOnceListTemp.clear();
    }
};
