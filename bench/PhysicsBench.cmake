# The physics benchmark measures against Box2D (Debian's libbox2d-dev).
find_package(box2d REQUIRED)
target_link_libraries(bench_physicsbench PRIVATE box2d::box2d)
