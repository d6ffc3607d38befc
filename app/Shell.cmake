pelmo_library(pelmo_app DIRS shell shell/datas shell/xiti shell/score device local screen ui game game/hud game/game1 game/game2 game/game3 game/game4 game/game5 game/game6 game/game7 game/game8 game/game9 DEPS pelmo_framework pelmo_toolkit pf_store pf_net pf_device)
target_sources(pelmo_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Main.cpp)
