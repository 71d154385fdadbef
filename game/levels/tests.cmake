lurk_test(game_levels_tests
  SOURCES levels/tests/LevelBuilderTest.cpp levels/tests/HospitalLayoutTest.cpp levels/tests/LevelLightBakeTest.cpp levels/tests/ContentScenesTest.cpp
    levels/tests/LevelZonesTest.cpp
    levels/tests/FreeCameraTest.cpp levels/tests/AmbienceTest.cpp levels/tests/TunnelsTest.cpp
  DEPS lurk_game)
lurk_bench(level_load_bench SOURCES levels/tools/LevelLoadBench.cpp DEPS lurk_game)
lurk_test(game_levels_gl_tests
  SOURCES levels/tests/LevelPicturesTest.cpp levels/tools/LevelViewer.cpp
  DEPS lurk_game
  LABELS integration)
# Renders a level from named viewpoints to PNGs: level_views [level] [directory].
add_executable(level_views levels/tools/LevelViews.cpp levels/tools/LevelViewer.cpp)
target_link_libraries(level_views PRIVATE lurk_game)
# The farm's scenarios on the real level, a binary of its own so ctest runs it beside the others.
lurk_test(game_farm_tests SOURCES levels/tests/FarmRunTest.cpp levels/tests/FarmWeatherTest.cpp levels/tests/FarmMachinesTest.cpp DEPS lurk_game)
lurk_bench(farm_bench SOURCES levels/bench/FarmBench.cpp DEPS lurk_game GTest::gtest)
lurk_bench(tunnels_frame_bench SOURCES levels/tools/TunnelsFrameBench.cpp DEPS lurk_game GTest::gtest)
