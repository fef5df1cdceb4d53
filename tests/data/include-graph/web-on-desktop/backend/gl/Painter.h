// Drawn by both builds.
#pragma once
