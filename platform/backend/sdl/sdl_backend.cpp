/*
 * Runs one game from opening to exit status, or prints why it could not open.
 */
#include "platform/backend/sdl/sdl_backend.hpp"

#include <SDL.h>

#include <iostream>

#include "platform/backend/sdl/sdl_game.hpp"

namespace engine::sdl {

int run(Engine& engine, const WindowOptions& options) {
    int status = 2;
    {
        std::string message;
        std::unique_ptr<SdlGame> game = SdlGame::open(engine, options, &message);
        if (game) {
            status = game->run();
        } else {
            std::cerr << message << std::endl;
        }
    }
    // The block above has already destroyed the game, so its window and sound are gone before SDL
    // shuts down.
    SDL_Quit();
    return status;
}

}  // namespace engine::sdl
