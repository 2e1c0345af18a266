#pragma once

#include <string>

#include "engine/core/Ref.h"

// What a visit to the mini-game hub can earn: the key won at a map stop.
class MiniGamePropInfo : public engine::Ref {
public:
    static MiniGamePropInfo* create();
    bool init() { return true; }

    const std::string& getPicName() const { return picName_; }
    void setPicName(const std::string& name) { picName_ = name; }
    // The store key set to true when the key is won ("LEVEL_n_MINI").
    const std::string& getKeyName() const { return keyName_; }
    void setKeyName(const std::string& name) { keyName_ = name; }
    int getBoxNum() const { return boxNum_; }
    void setBoxNum(int n) { boxNum_ = n; }

private:
    std::string picName_;
    std::string keyName_;
    int boxNum_ = 0;
};
