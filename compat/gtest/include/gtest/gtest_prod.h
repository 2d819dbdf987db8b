// FRIEND_TEST: lets a test of the named suite reach a class's private members.
#pragma once

#define FRIEND_TEST(test_suite_name, test_name) friend class test_suite_name##_##test_name##_Test
