-- Runs a Homeworld 2 level script against stand-ins for the game's level
-- functions, checking each call's argument count and types.
--
-- As a command:  lua5.1 level_harness.lua LEVEL_FILE
-- As a library:  check_level(source, name) returns true, or false and why.

-- Each signature lists its arguments: "s" a string, "n" a number, "vN" a
-- table of N numbers.
local signatures = {
  addPoint = { "s", "v3", "v3" },
  addAsteroid = { "s", "v3", "n", "n", "n", "n", "n" },
  addPebble = { "s", "v3", "n", "n", "n" },
  addDustCloud = { "s", "s", "v3", "v4", "n", "n" },
  addNebula = { "s", "s", "v3", "v4", "n", "n" },
  addSquadron = { "s", "s", "v3", "n", "v3", "n", "n" },
  setWorldBoundsInner = { "v3", "v3" },
  fogSetActive = { "n" },
  fogSetStart = { "n" },
  fogSetEnd = { "n" },
  fogSetColour = { "n", "n", "n", "n" },
  fogSetType = { "s" },
  fogSetDensity = { "n" },
  setGlareIntensity = { "n" },
  setLevelShadowColour = { "n", "n", "n", "n" },
  loadBackground = { "s" },
  setDefaultMusic = { "s" },
  setSensorsManagerCameraDistances = { "n", "n" },
}

local Failure = {}

local function fail(message)
  error(setmetatable({ message = message }, Failure), 0)
end

local function check_argument(name, index, kind, value)
  if kind == "s" or kind == "n" then
    local wanted = kind == "s" and "string" or "number"
    if type(value) ~= wanted then
      fail(name .. ": argument " .. index .. " is a " .. type(value) .. ", not a " .. wanted)
    end
    return
  end
  local size = tonumber(kind:sub(2))
  if type(value) ~= "table" then
    fail(name .. ": argument " .. index .. " is a " .. type(value) .. ", not a table")
  end
  if #value ~= size then
    fail(name .. ": argument " .. index .. " has " .. #value .. " values, not " .. size)
  end
  for i = 1, size do
    if type(value[i]) ~= "number" then
      fail(name .. ": argument " .. index .. " value " .. i .. " is not a number")
    end
  end
end

-- The level functions, counting their calls into `calls`.
local function level_environment(calls)
  local env = {}
  for name, signature in pairs(signatures) do
    env[name] = function(...)
      local count = select("#", ...)
      if count ~= #signature then
        fail(name .. ": " .. count .. " arguments, expected " .. #signature)
      end
      local args = { ... }
      for i, kind in ipairs(signature) do check_argument(name, i, kind, args[i]) end
      calls[name] = (calls[name] or 0) + 1
    end
  end
  return env
end

local function run_checked(f)
  local ok, err = pcall(f)
  if ok then return end
  if getmetatable(err) == Failure then error(err, 0) end
  fail(tostring(err))
end

local function check(source, name)
  local chunk, message = loadstring(source, "=" .. name)
  if not chunk then fail(message) end
  local calls = {}
  -- The script sees the level functions and nothing else: no os, io or load.
  local env = level_environment(calls)
  setfenv(chunk, env)
  run_checked(chunk)

  if type(env.maxPlayers) ~= "number" then fail("maxPlayers is not a number") end
  if type(env.player) ~= "table" then fail("player is not a table") end
  for i = 0, env.maxPlayers - 1 do
    local p = env.player[i]
    if type(p) ~= "table" then fail("player[" .. i .. "] is missing") end
    if p.id ~= i then fail("player[" .. i .. "].id is not " .. i) end
  end
  if type(env.DetermChunk) ~= "function" then fail("DetermChunk is not a function") end
  if type(env.NonDetermChunk) ~= "function" then fail("NonDetermChunk is not a function") end
  run_checked(env.DetermChunk)
  run_checked(env.NonDetermChunk)

  for _, once in ipairs({ "setWorldBoundsInner", "loadBackground",
                          "setSensorsManagerCameraDistances" }) do
    if calls[once] ~= 1 then
      fail(once .. " was called " .. (calls[once] or 0) .. " times, not once")
    end
  end
  if (calls.setDefaultMusic or 0) > 1 then fail("setDefaultMusic was called more than once") end
  return calls
end

function check_level(source, name)
  local ok, result = pcall(check, source, name)
  if ok then return true, result end
  if getmetatable(result) == Failure then return false, result.message end
  return false, tostring(result)
end

if arg and arg[1] then
  local path = arg[1]
  local file, message = io.open(path, "rb")
  if not file then
    io.stderr:write(message .. "\n")
    os.exit(1)
  end
  local source = file:read("*a")
  file:close()
  local ok, result = check_level(source, path)
  if not ok then
    io.stderr:write(path .. ": " .. result .. "\n")
    os.exit(1)
  end
  local counts = {}
  for _, name in ipairs({ "addPoint", "addAsteroid", "addDustCloud", "addNebula" }) do
    counts[#counts + 1] = name .. "=" .. (result[name] or 0)
  end
  if result.addPebble then counts[#counts + 1] = "addPebble=" .. result.addPebble end
  if result.addSquadron then counts[#counts + 1] = "addSquadron=" .. result.addSquadron end
  print(path .. ": ok " .. table.concat(counts, " "))
end
