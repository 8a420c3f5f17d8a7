#pragma once

/// Marks a namespace-scope object that has a constructor or destructor, so that it is built before the
/// package entry starts the module and destroyed after the module has stopped, whatever the link order.
/// Marked objects of different files must not use each other while they are built or destroyed.
///
///     ZKVORA_MODULE_STATIC ReentrantMutex mapMutex;
#define ZKVORA_MODULE_STATIC [[gnu::init_priority(1000)]]
